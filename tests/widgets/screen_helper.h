// The headless screen's size, set apart from the drawing headers.
#pragma once

void setHeadlessScreen(int width, int height);
