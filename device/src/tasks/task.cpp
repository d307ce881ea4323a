/*
 * Wraps a task's detail element in a "Task" element with the attributes all tasks share. objectId
 * is left out when it is -1, and workspaceBreached is written only when it is set.
 */
#include "velk/vandrel/map/task.h"

#include <tinyxml.h>

#include <string>

#include "velk/core/xml_text.h"

namespace velk::vandrel::map {

std::unique_ptr<TiXmlElement> Task::taskElement(std::unique_ptr<TiXmlElement> detail) const {
    auto element = std::make_unique<TiXmlElement>("Task");
    if (objectId_ != -1) {
        element->SetAttribute(std::string("objectId"), velk::core::xml::formatInt(objectId_));
    }
    if (workspaceBreached_) element->SetAttribute("workspaceBreached", "1");
    // release() passes the detail to TinyXML, which frees it with the returned element.
    element->LinkEndChild(detail.release());
    return element;
}

}  // namespace velk::vandrel::map
