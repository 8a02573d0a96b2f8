#pragma once

#include "core/model/Json.h"

#include <functional>
#include <string_view>

namespace brindlet {

/// The value a same-document reference such as "#/components/schemas/Pet" names, read as an RFC 6901
/// pointer after percent-decoding the fragment; nullptr when nothing is there or the reference names
/// another document. `open`, when given, turns each value on the way (and the one found) into the
/// value to use instead, so that parts of a document kept as text can be read when reached.
const Json* resolveJsonReference(const Json& document, std::string_view reference,
    const std::function<const Json&(const Json&)>& open = {});

} // namespace brindlet
