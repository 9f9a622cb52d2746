// The Windows-style services the toolkit calls.
#pragma once

#include "platform/gdi.h"
#include "platform/win.h"
