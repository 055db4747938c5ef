// What the project tree and the file dialogs read of a project beyond its own accessors: the
// sample-code support of its tool chain, its target platform, its raw working-directory setting
// and the folder in which its file dialogs start.
#pragma once

#include <QString>

class Asn1Project;

// True when the default installed compiler of the project's tool chain can generate sample code.
bool projectSupportsSampleCode(const Asn1Project* project);
// The platform that the project read from its rad1aviv file; empty when none.
QString projectTargetPlatform(const Asn1Project* project);
// The raw text of the project's working-directory setting; empty when none is set.
QString projectWorkingDirectorySetting(const Asn1Project* project);
// The working-directory setting when it names an existing folder; else the folder of the
// project file.
QString projectFileDialogDirectory(const Asn1Project* project);
