#pragma once
// What the dialog tests share: the dialog built on a fake device, history bundles built
// from plain values, and finding the widgets a user would find by their texts.

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <deque>
#include <memory>

#include "dialog.h"
#include "plugin/gui/history.h"
#include "support/fake_device.h"

namespace gui_test {

// A history bundle holding one value per variable. The bundle only points at its
// buffers, so this keeps them alive (a deque never moves what it holds).
class Bundle {
  public:
    Bundle& state(const std::string& name, const Variant& value) {
        bundle_.addStateVariableHistory(name, buffer(value));
        return *this;
    }
    Bundle& config(const std::string& name, const Variant& value) {
        bundle_.addConfigVariableHistory(name, buffer(value));
        return *this;
    }
    operator const plugin::gui::HistoryBundle&() const { return bundle_; }

  private:
    const plugin::gui::VariableHistoryBuffer& buffer(const Variant& value) {
        buffers_.emplace_back();
        buffers_.back().append(value);
        return buffers_.back();
    }

    std::deque<plugin::gui::VariableHistoryBuffer> buffers_;
    plugin::gui::HistoryBundle bundle_;
};

// The dialog's pages in tab order.
enum class Page { Status, Config, Navigation, MapDebug, PoseDebug };

inline QWidget& page(Dialog& dialog, Page which) {
    return *dialog.findChild<QTabWidget*>()->widget(static_cast<int>(which));
}

// The field next to a form label; null when the page has no such row.
template <class Field>
Field* formField(QWidget& page, const QString& label) {
    for (const QFormLayout* form : page.findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* fieldItem = form->itemAt(row, QFormLayout::FieldRole);
            const auto* text = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            if (text && fieldItem && text->text() == label)
                return qobject_cast<Field*>(fieldItem->widget());
        }
    }
    return nullptr;
}

// The first child of the given type showing `text`; null when there is none.
template <class Widget>
Widget* withText(QWidget& parent, const QString& text) {
    for (Widget* widget : parent.findChildren<Widget*>())
        if (widget->text() == text) return widget;
    return nullptr;
}

// The dialog on a device with the host's default configuration. The test owns both; the
// dialog goes first, as the host deletes a widget before its delegate.
class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override { open(); }

    // Builds the dialog anew, e.g. after changing what the device reports.
    void open() {
        dialog_.reset();
        dialog_ = std::make_unique<Dialog>(*device_);
    }
    QWidget& page(Page which) { return gui_test::page(*dialog_, which); }

    std::unique_ptr<FakeDevice> device_ = FakeDevice::withDefaults();
    std::unique_ptr<Dialog> dialog_;
};

}  // namespace gui_test
