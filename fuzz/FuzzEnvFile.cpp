// The .env readers: whatever variables a text gives, written out, read back as the same variables.
#include "FuzzTarget.h"

#include "core/formats/EnvFile.h"

BRINDLET_FUZZ_TARGET(env)
{
    using namespace brindlet;
    const TextMap variables = parseEnvText(input);
    fuzz::require(parseEnvText(writeEnvText(variables, 0)) == variables, "the .env export reads back");
    Environment environment;
    environment.name = "Fuzz";
    environment.variables = parseWorkspaceEnvText(input);
    fuzz::require(parseWorkspaceEnvText(writeWorkspaceEnvText(environment, 0)) == environment.variables,
        "the workspace .env file reads back");
}
