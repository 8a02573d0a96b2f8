// Costs of the collections panel holding 5,000 requests in 50 collections (some in nested
// folders), offscreen: building it from the store, opening every collection and folder, and
// each keystroke of a five-letter search term with everything open. Each is shown next to a
// reference measured in the same run: the same tree in a QStandardItemModel under a plain
// QTreeView, the toolkit's own recursive filter over that tree, and a bare case-insensitive
// substring scan of the same names and addresses.

#include "support/ScreenBenchmarkMain.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/CollectionsPanel.h"
#include "ui/collections/CollectionTreeView.h"

#include <benchmark/benchmark.h>

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brindlet {
namespace {

// Builds one set of numbered requests and times the panel and a plain Qt tree over it. Program
// loads the set into the store behind the panel and keeps its own list, from which the reference
// model and the substring scan are filled, so both sides work on equal content. Where a benchmark
// prepares a state inside its loop, it settles the widget with the timer paused, so leftover
// events and painting are not charged to the step; a second settle in the timed part charges that
// step's own layout and painting.
constexpr int kCollections = 50;
constexpr int kTopLevelRequests = 20;
// Folder names are taken from kResources by folder number, so this may not exceed its ten entries.
constexpr int kFolders = 4;
constexpr int kRequestsPerFolder = 15;
constexpr int kNestedFolders = 2; // inside the first folders, one level down
constexpr int kRequestsPerNestedFolder = 10;
// Shared by the panel and the reference views, so that both lay out and paint the same area.
constexpr QSize kPanelSize(320, 800);
constexpr const char* kTerm = "order";

class SilentNotifier final : public Notifier {
public:
    void notify(Notice) override { }
};

constexpr std::array kResources { "users", "orders", "invoices", "products", "payments", "webhooks",
    "sessions", "reports", "customers", "shipments" };
constexpr std::array kVerbs { "List", "Get", "Create", "Update", "Delete" };
constexpr std::array kMethods { "GET", "GET", "POST", "PUT", "DELETE" };

// The number `n` decides everything but the id: n % 5 picks the verb and its method, n / 5 % 10
// the resource. For n = 7 that is "Create orders 7", a POST to /v2/orders/{{id}}?trace=7. Any 50
// consecutive numbers cover each pairing of verb and resource once, so one request in ten is about
// orders and matches the full search term.
RequestItem requestItem(const std::string& id, int n)
{
    RequestItem item;
    item.id = id;
    const std::string resource = kResources[static_cast<std::size_t>(n / 5 % kResources.size())];
    const std::size_t verb = static_cast<std::size_t>(n % 5);
    item.name = std::string(kVerbs[verb]) + " " + resource + " " + std::to_string(n);
    item.request = makeEmptyRequest();
    item.request.method = kMethods[verb];
    item.request.url = "https://api.example.test/v2/" + resource + (verb == 0 ? "" : "/{{id}}")
        + "?trace=" + std::to_string(n);
    return item;
}

Folder folder(const std::string& id, const std::string& name)
{
    Folder made;
    made.id = id;
    made.name = name;
    return made;
}

/// The 50 collections of 100 requests each: 20 at the top, four folders of 15, and a folder of
/// 10 inside each of the first two folders.
std::vector<Collection> largeCollections()
{
    std::vector<Collection> collections;
    int n = 0;
    // `n` is captured by reference and runs on across all folders and collections, so no two
    // requests share a number, while `r` restarts at 0 for each list. Ids stay unique through the
    // prefix, as in "c3-f1-n-r4" for the fifth request of a nested folder.
    const auto add = [&n](std::vector<CollectionNode>& items, const std::string& prefix, int count) {
        for (int r = 0; r < count; ++r, ++n)
            items.push_back(CollectionNode { requestItem(prefix + "-r" + std::to_string(r), n) });
    };
    for (int c = 0; c < kCollections; ++c) {
        Collection collection;
        collection.id = "c" + std::to_string(c);
        collection.name = "Service " + std::to_string(c) + " API";
        collection.description = "Endpoints of service " + std::to_string(c);
        add(collection.items, collection.id, kTopLevelRequests);
        for (int f = 0; f < kFolders; ++f) {
            const std::string id = collection.id + "-f" + std::to_string(f);
            Folder made = folder(id, std::string(kResources[static_cast<std::size_t>(f)]) + " endpoints");
            add(made.items, id, kRequestsPerFolder);
            if (f < kNestedFolders) {
                Folder nested = folder(id + "-n", "Admin");
                // Fill the nested folder before it is moved into its parent: the node takes over
                // its contents and id, and `nested` is not to be read afterwards.
                add(nested.items, nested.id, kRequestsPerNestedFolder);
                made.items.push_back(CollectionNode { std::move(nested) });
            }
            collection.items.push_back(CollectionNode { std::move(made) });
        }
        collections.push_back(std::move(collection));
    }
    return collections;
}

// Member order matters: `core` is constructed from `context` and `notifier`, so both must be
// declared before it, and they are destroyed after it.
struct Program {
    SilentNotifier notifier;
    QObject context;
    AppCore core { &context, std::nullopt, notifier, [](std::string_view) {} };
    std::vector<Collection> collections = largeCollections();

    Program()
    {
        // The list is passed without a move because standardTree() and the substring scan still
        // read `collections` later.
        core.store().dispatch(
            ops::collection::ApplyCollectionsSnapshot { collections, SnapshotMode::Replace });
    }
};

// Built on the first call and then shared by the benchmarks, so they must leave the store's
// collections as they found them.
Program& program()
{
    static Program instance;
    return instance;
}

/// Lets queued work run and paints, which also lays the tree out.
void settle(QWidget& widget)
{
    QCoreApplication::processEvents();
    // The widgets here are never shown, so no paint would come from the event loop; grab() forces
    // one into a pixmap.
    benchmark::DoNotOptimize(widget.grab());
}

/// Opens every collection and folder of `view` one by one, as clicks on their arrows do.
void openEverything(QTreeView& view, const QModelIndex& parent = {})
{
    QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (!model.hasChildren(index))
            continue;
        // The index is a plain one, not persistent, so the walk relies on expand() leaving the
        // rows around it in place. Rows without children are skipped above, which keeps requests
        // from costing an expand() call.
        view.expand(index);
        openEverything(view, index);
    }
}

// Counts the rows the model offers, whether or not a view has them open. The unfiltered reference
// tree gives 50 collections + 300 folders + 5,000 requests = 5,350.
int countRows(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    int rows = model.rowCount(parent);
    for (int row = 0; row < model.rowCount(parent); ++row)
        rows += countRows(model, model.index(row, 0, parent));
    return rows;
}

// --- references: the same tree in the toolkit's own model and view ---

void addNodes(QStandardItem& parent, const std::vector<CollectionNode>& nodes)
{
    for (const CollectionNode& node : nodes) {
        auto* item = new QStandardItem(QString::fromStdString(node.name()));
        if (node.isFolder()) {
            item->setData(
                QString::fromStdString(node.folder().description.value_or(std::string())), Qt::UserRole);
            addNodes(*item, node.folder().items);
        } else {
            item->setData(QString::fromStdString(node.requestItem().request.url), Qt::UserRole);
        }
        // Appending hands the item to its parent, which deletes it from then on. A folder is
        // attached only after its own children are in place.
        parent.appendRow(item);
    }
}

std::unique_ptr<QStandardItemModel> standardTree()
{
    auto model = std::make_unique<QStandardItemModel>();
    for (const Collection& collection : program().collections) {
        auto* item = new QStandardItem(QString::fromStdString(collection.name));
        item->setData(QString::fromStdString(collection.description.value_or(std::string())), Qt::UserRole);
        addNodes(*item, collection.items);
        // Each collection enters the model as a finished subtree, so the model announces one
        // inserted row per collection and not one per request.
        model->appendRow(item);
    }
    return model;
}

/// Passes a row whose name or second text (address or description) holds the term.
class NameOrAddressFilter final : public QSortFilterProxyModel {
public:
    // With recursive filtering a row also stays when something below it matches, so the folders
    // leading to a match remain. It does not work downwards: a folder that matches by name does
    // not bring in its requests.
    NameOrAddressFilter() { setRecursiveFilteringEnabled(true); }

    void setTerm(const QString& term)
    {
        m_term = term;
        // The proxy keeps its row mapping until told otherwise; without this call the new term
        // would have no effect on rows already mapped.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
        return index.data().toString().contains(m_term, Qt::CaseInsensitive)
            || index.data(Qt::UserRole).toString().contains(m_term, Qt::CaseInsensitive);
    }

private:
    QString m_term;
};

void BM_Reference_StandardTreeBuild(benchmark::State& state)
{
    for (auto _ : state) {
        auto model = standardTree();
        QTreeView view;
        view.setHeaderHidden(true);
        view.setModel(model.get());
        view.resize(kPanelSize);
        settle(view);
    }
}
BENCHMARK(BM_Reference_StandardTreeBuild)->Unit(benchmark::kMillisecond);

void BM_Reference_StandardTreeExpandAll(benchmark::State& state)
{
    auto model = standardTree();
    QTreeView view;
    view.setHeaderHidden(true);
    view.setModel(model.get());
    view.resize(kPanelSize);
    for (auto _ : state) {
        // Closing the tree again and painting it closed is preparation for the next pass, so it
        // stays off the clock.
        state.PauseTiming();
        view.collapseAll();
        settle(view);
        state.ResumeTiming();
        openEverything(view);
        settle(view);
    }
}
BENCHMARK(BM_Reference_StandardTreeExpandAll)->Unit(benchmark::kMillisecond);

/// One keystroke of the term, `state.range(0)` letters typed (0: the term cleared again).
QString typedBefore(int letters)
{
    // For 3 letters the step goes from "or" to "ord"; for 0 it goes from "order" to nothing. The 5
    // is the length of kTerm and must change with it, as must the upper end of the DenseRange
    // calls.
    return QString::fromLatin1(kTerm).left(letters == 0 ? 5 : letters - 1);
}

QString typedAfter(int letters)
{
    return QString::fromLatin1(kTerm).left(letters);
}

void BM_Reference_StandardFilterKeystroke(benchmark::State& state)
{
    auto model = standardTree();
    NameOrAddressFilter filter;
    filter.setSourceModel(model.get());
    QTreeView view;
    view.setHeaderHidden(true);
    view.setModel(&filter);
    view.resize(kPanelSize);
    const int letters = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        filter.setTerm(typedBefore(letters));
        view.expandAll();
        settle(view);
        state.ResumeTiming();
        // The plain view forgets what was open when rows come back; everything is opened again.
        filter.setTerm(typedAfter(letters));
        view.expandAll();
        settle(view);
    }
    // Read after the loop, when the filter holds typedAfter(letters). For "order" each collection
    // keeps itself, five top-level requests, its orders folder and five requests in it: 12 rows,
    // 600 in all.
    state.counters["rows"] = countRows(filter);
}
BENCHMARK(BM_Reference_StandardFilterKeystroke)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_Reference_SubstringScan(benchmark::State& state)
{
    std::vector<QString> texts;
    // A std::function, because the lambda has to call itself by name to go down into folders.
    const std::function<void(const std::vector<CollectionNode>&)> collect
        = [&](const std::vector<CollectionNode>& nodes) {
              for (const CollectionNode& node : nodes) {
                  texts.push_back(QString::fromStdString(node.name()));
                  if (node.isFolder())
                      collect(node.folder().items);
                  else
                      texts.push_back(QString::fromStdString(node.requestItem().request.url));
              }
          };
    for (const Collection& collection : program().collections) {
        texts.push_back(QString::fromStdString(collection.name));
        collect(collection.items);
    }
    const QString term = typedAfter(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int matches = 0;
        for (const QString& text : texts)
            matches += text.contains(term, Qt::CaseInsensitive) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    // Two texts per request and one per folder and collection: 10,000 + 300 + 50 = 10,350.
    // Descriptions are not scanned.
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_Reference_SubstringScan)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// --- the panel ---

void BM_PanelBuild(benchmark::State& state)
{
    Program& p = program();
    for (auto _ : state) {
        CollectionsPanel panel(p.core);
        panel.resize(kPanelSize);
        settle(panel);
    }
}
BENCHMARK(BM_PanelBuild)->Unit(benchmark::kMillisecond);

void BM_PanelExpandAll(benchmark::State& state)
{
    Program& p = program();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass gets a new panel, where the reference collapses and reuses one view; building
        // it is not timed.
        auto panel = std::make_unique<CollectionsPanel>(p.core);
        panel->resize(kPanelSize);
        settle(*panel);
        state.ResumeTiming();
        openEverything(*panel->treeView());
        settle(*panel);
        // Counting the rows and destroying the panel stay off the clock. The timer must run again
        // before the pass ends, since the next one begins with PauseTiming().
        state.PauseTiming();
        state.counters["rows"] = countRows(*panel->treeView()->model());
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PanelExpandAll)->Unit(benchmark::kMillisecond);

void BM_PanelSearchKeystroke(benchmark::State& state)
{
    Program& p = program();
    CollectionsPanel panel(p.core);
    panel.resize(kPanelSize);
    // Opened once, before any term is set. Unlike the reference, the loop never expands again, so
    // the timed part holds just the term change and the settling.
    openEverything(*panel.treeView());
    settle(panel);
    const int letters = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        panel.setSearchText(typedBefore(letters));
        settle(panel);
        state.ResumeTiming();
        panel.setSearchText(typedAfter(letters));
        settle(panel);
    }
    state.counters["rows"] = countRows(*panel.treeView()->model());
}
BENCHMARK(BM_PanelSearchKeystroke)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindlet

int main(int argc, char** argv)
{
    return brindlet::runScreenBenchmarks(argc, argv);
}
