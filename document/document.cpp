/*
 * Gives the members that only some elements have a default that throws NotSupported until
 * overridden.
 */
#include "document/document.h"

#include "document/error.h"

namespace quorvane {

const Collection& Element::rows() const { throw Error(ErrorCode::NotSupported, "rows"); }

const Collection& Element::cells() const { throw Error(ErrorCode::NotSupported, "cells"); }

}  // namespace quorvane
