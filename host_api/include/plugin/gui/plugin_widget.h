#pragma once
// The base of every widget a GUI plug-in gives the host.
//
// Slots after the QWidget ones, in this order: retranslate, trans, helpAction,
// helpContext, update, currentLanguage, libraryActions. Their names and types are this
// host's; a real host's may differ (the texts slot especially), so map the override.
//
// Threads: the GUI thread only, as for every Qt widget.

#include <QList>
#include <QString>
#include <QWidget>

class QAction;

namespace plugin::gui {

class PluginWidget : public QWidget {
    Q_OBJECT

  public:
    explicit PluginWidget(QWidget* parent = nullptr);
    // QWidget's repaint requests stay reachable next to the slot below.
    using QWidget::update;

  public slots:
    // Sets every text the widget shows; the host calls it once the widget is built and
    // again when the user changes the language. The base sets none.
    virtual void retranslate();
    // A text in the user's language. This host speaks one language, so texts pass
    // through unchanged.
    virtual QString trans(const char* text) const;
    // What the host's help menu offers for the widget; this host has no help, so none
    // (null and empty).
    virtual QAction* helpAction();
    virtual QString helpContext() const;
    // The host asks the widget to show its current state; the base schedules a repaint.
    virtual void update();
    // The user's language: this host has one, "en".
    virtual QString currentLanguage() const;
    // Actions the widget adds to the host's library menu; none here.
    virtual QList<QAction*> libraryActions();
};

}  // namespace plugin::gui
