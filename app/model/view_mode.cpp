/*
 * Holds the view the main window shows, starting on the gradebook.
 */
#include "app/model/view_mode.h"

ViewMode gViewMode = VIEW_GRADEBOOK;
