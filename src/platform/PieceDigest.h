// TPieceDigest's members, for the crypto back ends only: each includes this
// after it has specialised TMD5::TState and TSHA256::TState over its library,
// each with Update(data, size) and Final<TDigest>().
#pragma once

#include "platform/Crypto.h"

template <typename TDigest>
TPieceDigest<TDigest>::TPieceDigest() : FState(std::make_unique<TState>()) {}
template <typename TDigest>
TPieceDigest<TDigest>::~TPieceDigest() = default;
template <typename TDigest>
void TPieceDigest<TDigest>::Update(const void* data, size_t size) { FState->Update(data, size); }
template <typename TDigest>
TDigest TPieceDigest<TDigest>::Final() { return FState->template Final<TDigest>(); }
template class TPieceDigest<TMD5Digest>;
template class TPieceDigest<TSHA256Digest>;
