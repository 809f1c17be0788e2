#pragma once
/// Something that can be asked to turn itself (an authored event asks).
class ITurnable {
 public:
  virtual ~ITurnable() = default;
  virtual void Turn() = 0;
};
