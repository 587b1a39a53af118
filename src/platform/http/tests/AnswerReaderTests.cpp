#include "platform/http/AnswerReader.h"
