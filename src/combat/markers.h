#pragma once
/// Two scripts of the combat content that carry no run-time behaviour.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

/// Marks breakable props in authored data.
class BreakObject : public Script {};

/// An authoring tool: after one of its fields is edited in an inspector it
/// removes every node of its subtree (its own included) whose own active flag
/// is off, to clean up templates by hand. Nothing at run time calls it.
class Deletor : public Script {
 public:
  /// Read by nothing; editing it is the trigger.
  bool deleteInactive = false;

  void Reflect(Fields& f) override { f("delete", deleteInactive); }
  /// What an inspector calls after an edit.
  void OnFieldsEdited();
};
