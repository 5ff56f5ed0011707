// The dormant-customer list print "HBPRT#53": the best-customer list print over its own template.
#pragma once

#include "customers/uHBPrt52.h"

class THBPrt53 : public THBPrt52 {
public:
  THBPrt53();
};
