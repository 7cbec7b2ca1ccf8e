#include "navigation/gps_port_settings.h"

namespace quen {

void ReadGpsPortSettings(CString& portName, uint16_t& baudRate, uint16_t& protocol) {
  // The settings file's defaults until the settings object is wired in.
  portName = u"COM1:";
  baudRate = 19200;
  protocol = 1;
}

}  // namespace quen
