#pragma once

#include "core/model/Collection.h"
#include "core/model/Json.h"
#include "core/model/TextMap.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// What reading an imported collection came to. It touches no state and no widget, so it can run
/// on any thread.
struct CollectionConversion {
    enum class Outcome {
        Converted,
        /// Neither the chosen nor the detected format is known.
        UnknownFormat,
        /// The input could not be read in the format, or the format has no converter.
        NoResult,
        /// A converter refused the input; `error` says why.
        Failed,
    };

    Outcome outcome = Outcome::NoResult;
    /// The detected format, "unknown" when nothing matched.
    std::string detected;
    std::optional<Collection> collection;
    /// A Postman collection's variables, which its requests refer to by placeholder.
    TextMap variables;
    /// Why each request the converter had to leave out was left out.
    std::vector<std::string> skipped;
    /// Requests whose test scripts kept lines as text, naming each.
    std::vector<std::string> notConverted;
    std::string error;
};

/// Detects and converts a text in `chosenFormat` ("unknown": the detected one). The text is
/// parsed once, however large it is.
CollectionConversion convertCollectionText(std::string_view text, std::string_view chosenFormat);
/// The same for a value already parsed (a JSON answer of a server).
CollectionConversion convertParsedCollection(const Json& value, std::string_view chosenFormat);

} // namespace brindlet
