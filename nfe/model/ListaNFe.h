#pragma once

#include "dfe/util/FxBase.h"

// Owning list of one repeated group of the note. It can be moved as a whole, so a note read into a
// fresh model can replace another in one step.
template <class T>
class TListaNFe : public TFxObjectList<T> {
public:
    TListaNFe() : TFxObjectList<T>(true) {}
    TListaNFe(TListaNFe &&outra) noexcept : TFxObjectList<T>(true) { this->Assign(std::move(outra)); }
    TListaNFe &operator=(TListaNFe &&outra) noexcept
    {
        this->Assign(std::move(outra));
        return *this;
    }

    // Creates an item with its own parts and defaults, appends it and returns it.
    T *New()
    {
        T *item = new T();
        TFxObjectList<T>::Add(item);
        return item;
    }
    T *Add() { return New(); }
};
