#include "velk/net/xml_framer.h"
