#pragma once
// An owning list of the sale's records; a null pointer to it means the list was never created.
#include <memory>
#include <vector>

template <class T>
using Lista = std::vector<std::unique_ptr<T>>;
