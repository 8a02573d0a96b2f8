// The URL parser: any input either fails or gives a URL whose serialisation parses back to itself.
#include "FuzzTarget.h"

#include "core/url/Url.h"

BRINDLET_FUZZ_TARGET(url)
{
    const auto url = brindlet::parseUrl(input);
    if (!url)
        return;
    const std::string href = url->href();
    const auto again = brindlet::parseUrl(href);
    brindlet::fuzz::require(again.has_value(), "a serialised URL parses");
    brindlet::fuzz::require(again->href() == href, "parse(serialise(url)) serialises the same");
}
