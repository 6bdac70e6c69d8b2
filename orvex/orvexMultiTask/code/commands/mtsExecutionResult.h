/*
  The outcome of one command, callable or function call. The codes cross process boundaries as
  a number (one byte on the wire), so each keeps its value everywhere; a peer may send any
  number, and the text of one outside the table is "unknown execution result".
*/
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class mtsExecutionResult
{
public:
    enum Enum : int32_t {
        RESULT_UNDEFINED = 0,
        RESULT_SUCCEEDED,
        RESULT_QUEUED,
        RESULT_NOT_BOUND,
        RESULT_NO_MAILBOX,
        RESULT_DISABLED,
        RESULT_MAILBOX_FULL,
        RESULT_ARGUMENT_QUEUE_FULL,
        RESULT_INVALID_INPUT_TYPE,
        RESULT_RETURNED_FALSE,
        RESULT_NETWORK_ERROR,
        RESULT_INVALID_NETWORK_ID,
        RESULT_ARGUMENT_CREATION_FAILED,
        RESULT_SERIALIZATION_FAILED,
        RESULT_DESERIALIZATION_FAILED,
        NUMBER_OF_RESULTS
    };

    mtsExecutionResult(void): Value(RESULT_UNDEFINED) {}
    // implicit, so that an operation answering a result may return a code
    mtsExecutionResult(Enum value): Value(value) {}

    mtsExecutionResult & operator=(Enum value) {
        Value = value;
        return *this;
    }

    Enum GetResult(void) const {
        return Value;
    }

    // accepted: the call ran (succeeded) or will run (queued)
    bool IsOK(void) const {
        return (Value == RESULT_SUCCEEDED) || (Value == RESULT_QUEUED);
    }

    // explicit, so that a result never compares or counts as the number 0 or 1
    explicit operator bool(void) const {
        return IsOK();
    }

    bool operator==(Enum value) const {
        return Value == value;
    }

    bool operator!=(Enum value) const {
        return Value != value;
    }

    // the constant text of the code; valid for the whole life of the process
    static const std::string & ToString(Enum value);
    static const std::string & ToString(const mtsExecutionResult & result) {
        return ToString(result.Value);
    }

    // the text alone, no number and no line end
    void ToStream(std::ostream & outputStream) const;

private:
    Enum Value;
};

std::ostream & operator<<(std::ostream & outputStream, const mtsExecutionResult & result);
