#pragma once

#include "ui/palette/PaletteCommands.h"
#include "ui/palette/PaletteSearch.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace brindlet {

class Notifier;
class PaletteRow;
class Store;

/// The keyboard-driven search over commands, collections, requests, folders, history and
/// environments, drawn over its host window, which it darkens. Typing is searched 150 ms after the last
/// change; an empty query lists the recent items. Up and Down move the highlight, Enter opens
/// the highlighted row, Escape or a click beside the palette closes it.
class SearchPalette final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kQueryDelayMs = 150;
    static constexpr int kWidth = 600;
    static constexpr int kMaxBodyHeight = 400;

    /// Covers `host` while open; `store` and `notifier` must outlive the palette.
    SearchPalette(Store& store, Notifier& notifier, QWidget* host);

    /// Where the commands come from; asked again at every search.
    void setCommands(PaletteCommandSource source) { m_commandSource = std::move(source); }

    /// Opens when closed, closes when open.
    void toggle();
    /// Opens with an empty query and the first row highlighted.
    void open();
    void dismiss();
    bool isOpen() const { return isVisible(); }

    QLineEdit* input() const { return m_input; }
    /// The text being searched: what was typed, once typing paused.
    QString effectiveQuery() const { return m_query; }
    const std::vector<PaletteItem>& rows() const { return m_items; }
    int highlightedRow() const { return m_highlight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildFooter();
    void setQuery(const QString& query);
    void rebuild();
    void addGroup(QVBoxLayout* layout, const QString& heading, PaletteItemType type);
    void addRow(QVBoxLayout* layout, const PaletteItem& item, const QString& marked);
    QWidget* emptyNotice(const QString& heading, const QString& text, bool icon);
    void highlight(int row);
    void choose(int row);
    bool handleKey(int key);

    Store& m_store;
    Notifier& m_notifier;
    QWidget* m_host;
    QWidget* m_panel = nullptr;
    QLineEdit* m_input = nullptr;
    QScrollArea* m_body = nullptr;
    QLabel* m_count = nullptr;
    QTimer* m_delay = nullptr;
    QString m_query;
    std::vector<PaletteItem> m_items;
    PaletteCommandSource m_commandSource;
    /// The commands of the last search, which its command rows run.
    std::vector<PaletteCommand> m_commands;
    std::vector<PaletteRow*> m_rows;
    int m_highlight = 0;
};

} // namespace brindlet
