// The entries of the per-rule coder writers that the per-type driver calls, one function
// each, so that the writers of each rule slot in behind them: they write one rule's
// encoder or decoder methods of a class for its index entry (the default entry when the
// type is not indexed). Also the writer of the queued helper methods.
#pragma once

struct gen_type;
struct toed_index_entry;
struct toed_request;
enum toed_queue_id : int;

void toed_ber_encoders(const gen_type* type, const toed_index_entry* entry);
void toed_ber_decoders(const gen_type* type, const toed_index_entry* entry);
void toed_der_encoders(const gen_type* type, const toed_index_entry* entry);
void toed_per_encoders(const gen_type* type, const toed_index_entry* entry);
void toed_per_decoders(const gen_type* type, const toed_index_entry* entry);
void toed_oer_encoders(const gen_type* type, const toed_index_entry* entry);
void toed_oer_decoders(const gen_type* type, const toed_index_entry* entry);
void toed_json_encoders(const gen_type* type, const toed_index_entry* entry);
void toed_json_decoders(const gen_type* type, const toed_index_entry* entry);
void toed_xer_encoders(const gen_type* type, const toed_index_entry* entry);
void toed_xer_decoders(const gen_type* type, const toed_index_entry* entry);

// Writes the helper method of one queued request of the queue.
void toed_containing_writers(toed_queue_id queue, const toed_request* request);
