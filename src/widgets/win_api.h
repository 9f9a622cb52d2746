// The Windows-style services the toolkit calls (the screen metrics: screen_metrics.h).
#pragma once

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/library_loading.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "widgets/platform_stopgap.h"
