#pragma once

#include <QWidget>

namespace brindlet {

/// What the sidebar's place shows when the sidebar itself failed to build: the product name, a
/// search field and the main entries, which highlight when chosen but start nothing, so the
/// window keeps its shape.
class MinimalSidebar final : public QWidget {
    Q_OBJECT
public:
    explicit MinimalSidebar(QWidget* parent = nullptr);
};

} // namespace brindlet
