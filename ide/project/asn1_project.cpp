#include "ide/project/asn1_project.h"

Asn1Project::Asn1Project(QObject* parent, const QString& fileName, int productType)
    : QObject(parent), fileName_(fileName), productType_(productType) {}

Asn1Project::~Asn1Project() = default;

QString Asn1Project::moduleName(int index, bool isPdu, bool* flagOut) {
    return compilerSession_.moduleName(index, isPdu, flagOut);
}
