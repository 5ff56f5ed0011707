// The dormant-customer list print "HBPRT#53" (see uHBPrt53.h).
#include "customers/uHBPrt53.h"

THBPrt53::THBPrt53() : THBPrt52(Form{"HBPRT#53", {"XXXXX_", "XXXXX_", ".xxxxx_", ".xxxx_"}}) {}
