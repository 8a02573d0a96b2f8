#pragma once

#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/model/Request.h"

#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// What the scan before an export found: whether anything looks secret, and the lines shown to
/// the user. The scan only reports; it never changes what is exported.
struct SecretScanResult {
    bool hasSensitiveData = false;
    std::vector<std::string> summary;
};

/// Whether a value looks like a credential by its form (an auth scheme, a known service's token,
/// a long hexadecimal string, a JSON Web Token). Blank values and placeholders never do.
bool looksLikeSecret(std::string_view value);

/// Counts the requests with auth, sensitive headers and sensitive URL parameters
/// ("2 requests with sensitive headers").
SecretScanResult scanCollectionForSecrets(const Collection& collection);
/// The same findings for one request ("Sensitive headers detected").
SecretScanResult scanRequestForSecrets(const Request& request);
/// Counts the variables whose name or value looks sensitive ("1 variable may contain secrets").
SecretScanResult scanEnvironmentForSecrets(const Environment& environment);

} // namespace brindlet
