// The maker's support endpoints the Help menu and mail links use. They are build settings
// (the build may define them); the defaults lie under a reserved domain until real ones are
// known.
#pragma once

#ifndef QUILLET_FEEDBACK_ADDRESS
#define QUILLET_FEEDBACK_ADDRESS "feedback@quillet.example"
#endif
#ifndef QUILLET_SALES_ADDRESS
#define QUILLET_SALES_ADDRESS "sales@quillet.example"
#endif
#ifndef QUILLET_SERVICE_ADDRESS
#define QUILLET_SERVICE_ADDRESS "service@quillet.example"
#endif
#ifndef QUILLET_FEEDBACK_PAGE
#define QUILLET_FEEDBACK_PAGE "https://quillet.example/feedback"
#endif
