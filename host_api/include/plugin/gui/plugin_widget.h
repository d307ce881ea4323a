#pragma once
// The base of every widget a GUI plug-in gives the host.
//
// Threads: the GUI thread only, as for every Qt widget.

#include <QString>
#include <QWidget>

namespace plugin::gui {

class PluginWidget : public QWidget {
    Q_OBJECT

  public:
    explicit PluginWidget(QWidget* parent = nullptr) : QWidget(parent) {}

  public slots:
    // Sets every text the widget shows; the host calls it once the widget is built and
    // again when the user changes the language.
    virtual void retranslate() {}
    // A text in the user's language. This host speaks one language, so texts pass
    // through unchanged.
    virtual QString trans(const char* text) const { return QString::fromUtf8(text); }
};

}  // namespace plugin::gui
