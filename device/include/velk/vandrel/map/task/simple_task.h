#pragma once
// The robot tasks without parameters: an empty element inside "Task" names each of them.
// The device tells a task kept from the last cycle from a new one by its exact type, so
// each kind is a class of its own.
//
// Threads and ownership as for every task (velk/vandrel/map/task.h); these hold nothing that
// changes after construction apart from Task's own fields.

#include "velk/vandrel/map/task.h"

namespace velk::vandrel::map::task {

class SimpleTask : public Task {
  public:
    const char* elementName() const { return elementName_; }

    // "Task" holding one empty element named elementName().
    std::unique_ptr<TiXmlElement> toXml() const override;

  protected:
    // `elementName` must outlive the task; the kinds below pass string literals.
    explicit SimpleTask(const char* elementName) : elementName_(elementName) {}

  private:
    const char* elementName_;
};

// The robot stands and waits.
class Idle final : public SimpleTask {
  public:
    Idle() : SimpleTask("Idle") {}
};

// The robot drives out of its garage into the workspace.
class LeaveGarage final : public SimpleTask {
  public:
    LeaveGarage() : SimpleTask("LeaveGarage") {}
};

// The robot returns to its garage.
class DriveHome final : public SimpleTask {
  public:
    DriveHome() : SimpleTask("DriveHome") {}
};

}  // namespace velk::vandrel::map::task
