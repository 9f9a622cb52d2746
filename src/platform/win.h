// The whole Windows-style window system: windows and messages, painting and drawing, icons,
// the standard controls, menus, dialogs, system metrics, a person's input, run-time
// libraries, commands and the current directory, the presenter and the observer.
#pragma once

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/library_loading.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/metrics.h"
#include "platform/observer.h"
#include "platform/paint.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/window.h"
