/*
 * Keeps each connection and message notification as text, with the id of the thread that delivered
 * it, and only counts updates, so a test can check both what the host told the widget and on which
 * thread it arrived.
 */
#pragma once
// A device widget that records the notifications the host delivers, with the thread each
// came on.

#include <string>
#include <thread>
#include <vector>

#include "plugin/gui/device_widget.h"

class RecordingWidget : public plugin::gui::DeviceWidget {
  public:
    explicit RecordingWidget(plugin::gui::DeviceDelegate& delegate) : DeviceWidget(delegate, nullptr) {}

    void onConnected() override { add("connected"); }
    void onDisconnected() override { add("disconnected"); }
    void onMessage(int role, const plugin::gui::Variant& value) override {
        add("message " + std::to_string(role) + " " + value.toString());
    }
    void onUpdate(const plugin::gui::HistoryBundle&) override { ++updates; }

    // add pushes onto notifications and threads together, so the same index pairs a notification
    // with the thread it came on.
    std::vector<std::string> notifications;
    std::vector<std::thread::id> threads;
    int updates = 0;

  private:
    void add(const std::string& notification) {
        notifications.push_back(notification);
        threads.push_back(std::this_thread::get_id());
    }
};
