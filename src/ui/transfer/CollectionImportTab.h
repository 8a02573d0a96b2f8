#pragma once

#include "ui/transfer/CollectionConversion.h"
#include "ui/transfer/FileImportTab.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brindlet {

struct Collection;

/// The "Collection" tab of the "Import" dialog: a collection from a file or a URL, read and
/// converted off the GUI thread, then added, or first asked about when its name is taken.
class CollectionImportTab final : public FileImportTab {
    Q_OBJECT
public:
    CollectionImportTab(AppCore& core, QWidget* parent = nullptr);

    void importFile(const QString& path) override;
    /// Fetches the typed URL and imports what it answers.
    void importUrl();
    void reset() override;

Q_SIGNALS:
    /// A collection was added (or replaced another); `collection` is as stored.
    void collectionImported(const brindlet::Collection& collection);

protected:
    void updateControls() override;

private:
    enum class Source { File, Url };

    void convert(std::function<CollectionConversion()> work, Source source);
    void finish(CollectionConversion conversion, Source source);
    void askAboutClash(CollectionConversion conversion, const std::string& existingName);
    void add(CollectionConversion conversion, const std::optional<std::string>& replacedName);

    QLineEdit* m_url;
    QPushButton* m_urlButton;
    QLabel* m_selected;
};

} // namespace brindlet
