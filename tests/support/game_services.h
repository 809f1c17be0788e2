#pragma once
/// Puts every game service's class-wide values back as at program start, so
/// that each test (or benchmark) in one process is a fresh run of the game.
#include "camera/camera_manager.h"
#include "combat/enemy_manager.h"
#include "combat/object_pooler.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/money_manager.h"
#include "flow/upgrade_manager.h"
#include "tutorial/tutorial_manager.h"
#include "ui/ui_manager.h"

inline void ResetGameServices() {
  GameManager::ResetForTests();
  LevelManager::ResetForTests();
  MoneyManager::ResetForTests();
  UpgradeManager::ResetForTests();
  TimeManager::ResetForTests();
  EnemyManager::ResetForTests();
  CameraManager::ResetForTests();
  UIManager::ResetForTests();
  TutorialManager::ResetForTests();
  ObjectPooler::ResetForTests();
}
