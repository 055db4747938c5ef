// A compiler defaults file of the C and C++ tool chains: the platform it configures, read from
// its quoted OPERATINGSYSTEM and MACHINETYPE directives the way the compiler reads them.
#pragma once

#include <QString>

class Rad1AvivFile {
public:
    explicit Rad1AvivFile(const QString& fileName) : fileName_(fileName) {}

    // True when the file could be read and gives both directives.
    bool read();
    // The operating system as shown ("MS Windows" for the compiler's "Windows NT/Windows 9x"),
    // a blank and the machine type; empty before a successful read.
    QString platformName() const;
    const QString& operatingSystem() const { return operatingSystem_; }
    const QString& machineType() const { return machineType_; }

private:
    QString fileName_;
    QString operatingSystem_;
    QString machineType_;
};
