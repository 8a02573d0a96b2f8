#pragma once

#include "core/model/Request.h"

#include <optional>
#include <string>

namespace brindlet::test {

/// An enabled text field of a form-data body.
inline FormDataRow textRow(std::string key, std::string value, bool enabled = true)
{
    FormDataRow row;
    row.key = std::move(key);
    row.value = std::move(value);
    row.enabled = enabled;
    return row;
}

/// An enabled file field of a form-data body; `path` is the file to read.
inline FormDataRow fileRow(
    std::string key, std::string path, std::optional<std::string> fileName = std::nullopt)
{
    FormDataRow row;
    row.key = std::move(key);
    row.value = std::move(path);
    row.type = "file";
    row.fileName = std::move(fileName);
    return row;
}

} // namespace brindlet::test
