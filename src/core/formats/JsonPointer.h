#pragma once

#include "core/model/Json.h"

#include <string_view>

namespace brindlet {

/// The value a same-document reference such as "#/components/schemas/Pet" names, read as an RFC 6901
/// pointer after percent-decoding the fragment; nullptr when nothing is there or the reference names
/// another document.
const Json* resolveJsonReference(const Json& document, std::string_view reference);

} // namespace brindlet
