#pragma once
// The entries of the level list: one per level row, then the closing row.
#include <cstdint>
#include <memory>
#include <vector>

struct Data {
    virtual ~Data() = default;
};

struct RowData : Data {
    explicit RowData(int32_t row) : idRow(row) {}
    // The row's number counted from 1.
    int32_t idRow = 1;
};

// The closing row under the last level row (the cross-promotion panel).
struct FooterData : Data {};

using ListLevelEntries = std::vector<std::shared_ptr<Data>>;
