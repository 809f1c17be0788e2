#pragma once
/// Sets a component's authored fields from a JSON snippet, read by the same
/// reader content files go through, so a test authors a script as a level
/// designer would:
///
///   Author(*stick, R"({"background": "@ring", "handle": "@knob", "deadZone": 0.05})"_json,
///          {{"ring", ring}, {"knob", knob}});
///
/// A reference is written "@name" and names an object of `refs`. A node
/// given for a component field stands for that node's first component of the
/// field's type, as in content files. Any error the reader finds (an unknown
/// field, a wrong type, a name missing from `refs`) fails the test.
#include <map>
#include <string>

#include "platform/engine/json_fields.h"

class Component;
class Object;

/// The objects a snippet refers to, by the name after its "@".
using AuthorRefs = std::map<std::string, Object*>;

/// True when every field was read without an error.
bool Author(Component& c, const Json& fields, const AuthorRefs& refs = {});
