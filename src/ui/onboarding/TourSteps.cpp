/*
 * Supplies the texts and target names of the quick tour as a fixed list. tourSteps() builds the
 * list on its first call through buildSteps() and hands out the same one from then on. The
 * position in the list is the step number, so reordering entries reorders the tour.
 */
#include "ui/onboarding/TourSteps.h"

#include <QCoreApplication>

namespace brindlet {

namespace {

// A free function has no QObject::tr() of its own, so the context is given by hand. It has to stay
// "brindlet::QuickTour" for these texts to be found beside the dialog's own translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::QuickTour", text);
}

std::vector<TourStep> buildSteps()
{
    // The values are matched to the members of TourStep by position, so a new member in the middle
    // of the struct shifts what follows. A `{}` before the targets means no code example, and the
    // page then has no code box. The last list holds object names that must match those set on the
    // window's controls: if none is found on show, the tour stands in the middle of the window
    // without a ring. The "compact" names are the second choice, for the collapsed sidebar.
    return {
        { QStringLiteral("send-request"), QStringLiteral("send"), tr("Send Your First Request"),
            tr("Paste a URL and hit Send. No setup required."),
            { tr("Enter any API URL in the address bar"), tr("Choose your HTTP method (GET, POST, etc.)"),
                tr("Click Send to see the response instantly") },
            tr("You can copy cURL commands from browser DevTools and import them directly."), {},
            { QStringLiteral("urlBar") } },
        { QStringLiteral("environments"), QStringLiteral("environments"), tr("Environment Variables"),
            tr("Use {{variables}} to switch between servers easily."),
            { tr("Create environments like \"Development\" and \"Production\" in the Environments panel"),
                tr("Define variables like {{base_url}}, {{api_key}}"),
                tr("Switch environments with the environment button beside the URL") },
            tr("Variables in URLs, headers, and body are automatically replaced."),
            QStringLiteral("{{base_url}}/api/v1/users"), { QStringLiteral("environmentButton") } },
        { QStringLiteral("collections"), QStringLiteral("collections"), tr("Organize with Collections"),
            tr("Group related requests into collections and folders."),
            { tr("Create collections for different projects or APIs"), tr("Organize requests into folders"),
                tr("Drag and drop to rearrange") },
            tr("Right-click on any request to duplicate, move, or export it."), {},
            { QStringLiteral("collectionsButton"), QStringLiteral("compactcollectionsButton") } },
        { QStringLiteral("export-git"), QStringLiteral("export"), tr("Export to Git"),
            tr("Your collections become JSON files for version control."),
            { tr("Each collection exports as a separate JSON file"),
                tr("Environment secrets are gitignored automatically"),
                tr("Perfect for team collaboration via Git") },
            tr("Click Export in the sidebar and choose the Folder (Git) tab to export your entire "
               "workspace."),
            QStringLiteral("brindlet-export/\n"
                           "├── .gitignore         # Protects secrets\n"
                           "├── collections/\n"
                           "│   └── my-api/\n"
                           "│       └── *.json     # Safe to commit\n"
                           "└── environments/\n"
                           "    └── *.env          # Gitignored"),
            { QStringLiteral("exportButton"), QStringLiteral("compactexportButton") } },
        { QStringLiteral("import-git"), QStringLiteral("import"), tr("Import from Git"),
            tr("Restore or share API collections via Git."),
            { tr("Clone your team's API repo"),
                tr("Click Import in the sidebar and choose the Folder (Git) tab"),
                tr("All collections and environments are restored") },
            tr("Keep API tests in the same repo as your code for easy collaboration."),
            QStringLiteral("$ git clone https://github.com/your-team/api-tests.git\n"
                           "$ # Then: Import, Folder (Git) tab"),
            { QStringLiteral("importButton"), QStringLiteral("compactimportButton") } },
    };
}

} // namespace

// The static is initialised once, even with several threads calling, and the reference stays valid
// until the program ends. The texts are translated during that first call, so a translator
// installed later does not change them.
const std::vector<TourStep>& tourSteps()
{
    static const std::vector<TourStep> steps = buildSteps();
    return steps;
}

} // namespace brindlet
