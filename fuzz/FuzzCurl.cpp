// The cURL reader and writer: what the reader makes of any text, written for each shell, reads back
// into a request that is written the same way again.
#include "FuzzTarget.h"

#include "core/formats/CurlGenerator.h"
#include "core/formats/CurlParser.h"

BRINDLET_FUZZ_TARGET(curl)
{
    using namespace brindlet;
    (void)importCurlCommands(input);
    const auto request = parseCurlCommand(input);
    if (!request)
        return;
    for (const CurlShell shell : { CurlShell::Unix, CurlShell::Cmd, CurlShell::PowerShell }) {
        const auto command = generateCurlCommand(*request, { false, shell });
        if (!command)
            continue;
        const auto back = parseCurlCommand(*command);
        fuzz::require(back.has_value(), "a written command reads back");
        const auto again = generateCurlCommand(*back, { false, shell });
        fuzz::require(again.has_value() && *again == *command, "a written command is a fixed point");
    }
}
