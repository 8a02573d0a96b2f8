/*
 * Sorts a command's words into positionals and option values, checked against the command's option
 * table. A single left-to-right pass handles each word, and the first bad one ends it with a
 * "bad_argument" error instead of a partial result. Values stay text here, so numbers and ranges
 * are not checked at this stage.
 */
#include "cli/Arguments.h"

#include <algorithm>

namespace brindlet::cli {
namespace {

Error badArgument(std::string message)
{
    return Error::make("bad_argument", std::move(message));
}

// "--name" or "--name=value" as "name".
std::string_view optionName(std::string_view word)
{
    const std::string_view name = word.substr(2);
    return name.substr(0, name.find('='));
}

bool isOption(std::string_view word, std::span<const OptionSpec> options)
{
    return word.starts_with("--")
        && std::ranges::find(options, optionName(word), &OptionSpec::name) != options.end();
}

} // namespace

std::optional<std::string> Arguments::value(std::string_view option) const
{
    const auto found = values.find(option);
    if (found == values.end())
        return std::nullopt;
    // back() is valid because parseArguments adds a name to the map only together with a value, an
    // empty one for a switch.
    return found->second.back();
}

std::vector<std::string> Arguments::all(std::string_view option) const
{
    const auto found = values.find(option);
    return found == values.end() ? std::vector<std::string>() : found->second;
}

Result<Arguments> parseArguments(
    std::span<const std::string> words, std::span<const OptionSpec> options, bool passThrough)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // "--" is exempt so that the branch below can drop it. With an option "env", the words
        // "--env dev curl --env x" give env the value "dev" and leave "curl --env x" positional.
        if (passThrough && !optionsEnded && word != "--" && !isOption(word, options))
            optionsEnded = true;
        if (optionsEnded || !word.starts_with("--")) {
            // The size test keeps a lone "-" positional, while "-x" is refused as long as the
            // options have not ended.
            if (!optionsEnded && word.size() > 1 && word.starts_with('-'))
                return std::unexpected(badArgument("unknown option \"" + word + "\""));
            parsed.positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name(optionName(word));
        const auto spec = std::ranges::find(options, name, &OptionSpec::name);
        if (spec == options.end())
            return std::unexpected(badArgument("unknown option \"--" + name + "\""));
        if (spec->valueName.empty()) {
            if (equals != std::string::npos)
                return std::unexpected(badArgument("option \"--" + name + "\" takes no value"));
            parsed.values[name].emplace_back();
        } else if (equals != std::string::npos) {
            parsed.values[name].push_back(word.substr(equals + 1));
        } else if (i + 1 < words.size()) {
            // The next word is taken whatever it looks like, so "--out --bail" stores "--bail" as
            // the value; ++i keeps it from being read a second time.
            parsed.values[name].push_back(words[++i]);
        } else {
            return std::unexpected(badArgument(
                "option \"--" + name + "\" needs a value (" + std::string(spec->valueName) + ")"));
        }
    }
    return parsed;
}

} // namespace brindlet::cli
