// The games service's cloud save as the save record sees it: one call that takes a copy.
#pragma once

#include "state/save_record.h"

namespace state {

class CloudSave {
 public:
  virtual ~CloudSave() = default;
  // Stores a copy of the whole record; the service decides what to do while signed out, and
  // without a service it does nothing. Must not throw.
  virtual void saveSnapshot(const SaveValue& record) = 0;
};

}  // namespace state
