/*
 * Carries imported collections and environments into the store by dispatching operations, then
 * tells the user by notices. A caller can first ask for a clashing name and pass it on to have
 * that collection replaced instead of a new one added. Variables that came with a collection are
 * not added straight away: they wait in a notice, and its button runs the same environment path as
 * a direct import. Names are compared without regard to letter case throughout.
 */
#include "ui/transfer/ImportedItems.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "core/state/TextCase.h"
#include "ui/AppCore.h"
#include "ui/Plural.h"
#include "ui/transfer/TransferText.h"

#include <QCoreApplication>

#include <algorithm>

namespace brindlet {

namespace {

// These are free functions with no QObject::tr() of their own, so the translation context is given
// by hand. Translations are looked up under exactly this string.
QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::transfer", text);
}

QString variableCount(std::size_t count)
{
    return counted(qint64(count), tr("%1 variable"), tr("%1 variables"));
}

void notify(AppCore& core, NoticeKind kind, const QString& message)
{
    core.notifier().notify(Notice(kind, message.toStdString()));
}

} // namespace

// Answers the stored spelling, not the one asked for: looking for "my api" gives "My API" when
// that is what the store holds. The first match wins.
std::optional<std::string> clashingCollectionName(const CollectionState& state, std::string_view name)
{
    for (const Collection& collection : state.collections)
        if (equalsIgnoreCase(collection.name, name))
            return collection.name;
    return std::nullopt;
}

std::string addImportedCollection(
    AppCore& core, Collection collection, const std::optional<std::string>& replacedName)
{
    Store& store = core.store();
    // Copied now because the collection is moved into the operation below, while the notices still
    // need its name.
    const std::string importedName = collection.name;
    const auto& collections = store.state().collection.collections;
    // The index a new collection gets when it is appended: with three in the store, that is 3.
    std::size_t position = collections.size();
    if (replacedName) {
        const auto found = std::ranges::find_if(
            collections, [&](const Collection& c) { return equalsIgnoreCase(c.name, *replacedName); });
        // Worked out before the dispatch, since afterwards the entry may no longer carry the old
        // name.
        position = static_cast<std::size_t>(found - collections.begin());
        store.dispatch(ops::collection::ReplaceCollection { *replacedName, std::move(collection) });
        notify(core, NoticeKind::Success,
            tr("Collection \"%1\" replaced successfully").arg(transfer::text(importedName)));
    } else {
        store.dispatch(ops::collection::ImportCollection { std::move(collection) });
        notify(core, NoticeKind::Success,
            tr("Collection \"%1\" imported successfully").arg(transfer::text(importedName)));
    }
    // Replaced in place, or appended at the end: either way it now sits at `position`.
    const auto& after = store.state().collection.collections;
    // With three collections, an import looks at index 3 of four, and replacing the second looks
    // at index 1 of three. The min() keeps the index inside the list if it did not grow. The id is
    // a copy because the dispatches that follow may change the state it was read from.
    const std::string id = after.at(std::min(position, after.size() - 1)).id;
    store.dispatch(ops::collection::SetActiveCollection { id });
    store.dispatch(ops::ui::SetActiveSidebarPanel { "collections" });
    return id;
}

std::string addImportedEnvironment(AppCore& core, std::string_view name, TextMap variables)
{
    Store& store = core.store();
    const auto& environments = store.state().environment.environments;
    // The lambda answers whether a candidate name is taken. The result may differ from `name`, so
    // it is returned for messages that must show the real one.
    const std::string free = firstFreeNumberedName(name, [&](const std::string& candidate) {
        return std::ranges::any_of(
            environments, [&](const Environment& e) { return equalsIgnoreCase(e.name, candidate); });
    });
    store.dispatch(ops::environment::AddEnvironment { free, std::move(variables) });
    return free;
}

void offerCollectionVariables(AppCore& core, const std::string& collectionName, TextMap variables)
{
    if (variables.empty())
        return;
    const std::size_t count = variables.size();
    // The button may be pressed long after this function has returned, so the name and variables
    // are captured by value. `core` is only a reference and must outlive the notice.
    NoticeAction action { tr("Create Environment").toStdString(), [&core, collectionName, variables] {
                             // The free name is chosen at the press, not when the offer is made,
                             // so the success notice can show a numbered name where the offer
                             // showed the plain one.
                             const std::string name
                                 = addImportedEnvironment(core, collectionName + " Variables", variables);
                             notify(core, NoticeKind::Success,
                                 tr("Environment \"%1\" created with %2")
                                     .arg(transfer::text(name), variableCount(variables.size())));
                         } };
    core.notifier().notify(Notice(NoticeKind::Info,
        tr("Collection \"%1\" brings %2. Add them as the environment \"%3\"?")
            .arg(transfer::text(collectionName), variableCount(count),
                transfer::text(collectionName + " Variables"))
            .toStdString(),
        std::move(action), std::chrono::seconds(10)));
}

} // namespace brindlet
