#pragma once
// TZQInfo: facts about this workstation.

#include <QString>

class TZQInfo {
 public:
  static QString GetComputerNameW();   // the host name
  static QString GetIPAddress();       // the first non-loopback IPv4 address, else 127.0.0.1
};
