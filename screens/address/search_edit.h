// The search edit of the list screens: emptied by the screen itself without
// telling the screen (no change message for a change the screen made).
#pragma once

#include "controls/notify_edit.h"

void ClearSearchEdit(CNotifyEdit& edit);
