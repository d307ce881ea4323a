/*
 * Default behaviour of a plug-in widget. Text is not translated, only taken as UTF-8, and the
 * widget has no help action, no help context and no library actions. The reported language is
 * "en", and update simply repaints through QWidget.
 */
#include "plugin/gui/plugin_widget.h"

namespace plugin::gui {

PluginWidget::PluginWidget(QWidget* parent) : QWidget(parent) {}

void PluginWidget::retranslate() {}

QString PluginWidget::trans(const char* text) const {
    return QString::fromUtf8(text);
}

QAction* PluginWidget::helpAction() {
    return nullptr;
}

QString PluginWidget::helpContext() const {
    return QString();
}

void PluginWidget::update() {
    QWidget::update();
}

QString PluginWidget::currentLanguage() const {
    return QStringLiteral("en");
}

QList<QAction*> PluginWidget::libraryActions() {
    return {};
}

}  // namespace plugin::gui
