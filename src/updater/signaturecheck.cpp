/*
 * Defines the interface's virtual destructor out of line, so implementations can be deleted
 * through it.
 */
#include "signaturecheck.h"

SignatureCheck::~SignatureCheck() = default;
