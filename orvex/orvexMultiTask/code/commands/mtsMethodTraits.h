// What a pointer to a method tells at compile time: the class it is called on.
#pragma once

// Defined for pointers to methods only, const or not, noexcept or not.
template <class _methodType>
struct mtsMethodTraits;

template <class _class, class _result, class... _arguments>
struct mtsMethodTraits<_result (_class::*)(_arguments...)>
{
    typedef _class ClassType;
};

template <class _class, class _result, class... _arguments>
struct mtsMethodTraits<_result (_class::*)(_arguments...) const>: mtsMethodTraits<_result (_class::*)(_arguments...)>
{};

template <class _class, class _result, class... _arguments>
struct mtsMethodTraits<_result (_class::*)(_arguments...) noexcept>: mtsMethodTraits<_result (_class::*)(_arguments...)>
{};

template <class _class, class _result, class... _arguments>
struct mtsMethodTraits<_result (_class::*)(_arguments...) const noexcept>:
    mtsMethodTraits<_result (_class::*)(_arguments...)>
{};
