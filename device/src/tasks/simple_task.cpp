/*
 * Writes a task that has no parameters: an empty element named elementName_, wrapped by
 * taskElement() in the common "Task" element.
 */
#include "velk/vandrel/map/task/simple_task.h"

#include <tinyxml.h>

namespace velk::vandrel::map::task {

std::unique_ptr<TiXmlElement> SimpleTask::toXml() const {
    return taskElement(std::make_unique<TiXmlElement>(elementName_));
}

}  // namespace velk::vandrel::map::task
