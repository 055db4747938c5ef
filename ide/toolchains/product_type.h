// The tool-chain kind of a project: the environment alone or one of the four code-generating
// tool chains.
#pragma once

enum ProductType {
    ProductNone = 0,
    ProductC = 1,
    ProductCpp = 2,
    ProductJava = 3,
    ProductCsharp = 4,
    ProductTypeCount = 5,
};
