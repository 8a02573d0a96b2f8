/*
 * Builds an environment from text whose format is recognised by its content, not by its file
 * extension. Text starting with a brace goes through the JSON importer and its validation; other
 * text must look like env lines and gets a fresh id and a name of its own. Reading from a path
 * adds that path to the error message.
 */
#include "cli/EnvironmentInput.h"

#include "cli/CommandIo.h"
#include "core/formats/EnvFile.h"
#include "core/formats/ImportFormats.h"
#include "core/formats/TextUtil.h"
#include "core/model/Id.h"

#include <filesystem>

namespace brindlet::cli {
namespace {

constexpr std::string_view kWorkspaceEnvHeader = "# Brindlet Environment: ";

std::string envFileEnvironmentName(std::string_view text, std::string_view fileName)
{
    // The header "# Brindlet Environment: Staging" gives "Staging". When the header is the last
    // line, find returns npos and substr takes the rest. A blank name falls through to the file
    // name.
    if (text.starts_with(kWorkspaceEnvHeader)) {
        const std::string_view rest = text.substr(kWorkspaceEnvHeader.size());
        const std::string_view name = trim(rest.substr(0, rest.find('\n')));
        if (!name.empty())
            return std::string(name);
    }
    const std::string stem = std::filesystem::path(fileName).stem().string();
    // "staging.env" gives "staging", while ".env" stays ".env" because a leading dot starts no
    // extension. Standard input has the path "-", which names nothing, so the fixed name is used.
    return stem.empty() || stem == "-" ? std::string("Environment") : stem;
}

} // namespace

Result<Environment> loadEnvironment(std::string_view text, std::string_view fileName)
{
    const std::string_view content = trim(text);
    if (content.starts_with('{')) {
        auto imported = importEnvironmentData(content);
        const EnvironmentValidation validation = validateImportedEnvironment(imported);
        if (!validation.valid)
            return std::unexpected(Error::make("bad_input", validation.message));
        return imported;
    }
    if (!looksLikeEnvText(content))
        return std::unexpected(Error::make("bad_input",
            "unknown environment format; supported formats: Brindlet or Postman environment (JSON), .env "
            "file"));
    Environment environment;
    auto id = newId();
    if (!id)
        return std::unexpected(id.error());
    environment.id = std::move(*id);
    environment.name = envFileEnvironmentName(content, fileName);
    // The same header that can supply the name also selects the parser.
    environment.variables
        = content.starts_with(kWorkspaceEnvHeader) ? parseWorkspaceEnvText(content) : parseEnvText(content);
    return environment;
}

Result<Environment> readEnvironmentFile(CliContext& context, const std::string& path)
{
    const auto text = readInputText(context, path);
    if (!text)
        return std::unexpected(text.error());
    auto environment = loadEnvironment(*text, path);
    if (!environment)
        return std::unexpected(
            Error::make("bad_input", "environment \"" + path + "\": " + environment.error().message));
    return environment;
}

} // namespace brindlet::cli
