// A column of a state table, as the table sees it.
#pragma once

#include <cstddef>

class mtsGenericObject;

// One element per row, all allocated when the column is made; row numbers run from 0 to the
// number of rows less one and are not checked. No lock: the table's single writer writes the
// rows, readers of other threads read rows the writer is not filling.
class mtsStateArrayBase
{
public:
    virtual ~mtsStateArrayBase() = default;

    virtual const mtsGenericObject & Element(size_t index) const = 0;
    virtual mtsGenericObject & Element(size_t index) = 0;
    // Sizes the column to size rows, new rows copies of the example; the column itself, or null
    // when the example is not of the column's type.
    virtual mtsStateArrayBase * Create(const mtsGenericObject * example, size_t size) = 0;
    virtual void Copy(size_t indexTo, size_t indexFrom) = 0;
    // False, and nothing copied, when the object is not of the column's type.
    virtual bool Get(size_t index, mtsGenericObject & data) const = 0;
    virtual bool Set(size_t index, const mtsGenericObject & data) = 0;
};
