// The module's interfaces and values are header-only; this unit gives the library its
// one object file.
#include "YDScripts/ScriptDestination.h"
#include "YDScripts/ScriptsHosting.h"
#include "YDScripts/ScriptsServices.h"
#include "YDScripts/ScriptsStyle.h"
