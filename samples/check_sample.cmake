# Checks one sample project of the build tree with asncheck (cmake -Dproject=<.qlproj>
# -Dasncheck=<program> -P this file): every encoded message of the project decodes as the PDU
# its entry names, under its entry's rule and the project's compiler options, and satisfies
# every constraint; every value file (rule "txt") reads and encodes to exactly the octets of
# the encoded message of the same name. A project that the build left out (its specifications
# are not in ../shared) is reported as skipped.
if(NOT EXISTS ${project})
  message("Skipped: ${project} is not in the build tree (its specifications are not in ../shared).")
  return()
endif()
get_filename_component(folder ${project} DIRECTORY)
file(READ ${project} text)

# The ASN.1 files in their order, the project's compiler options (its run-time flags, such as
# AUTOMATIC_ENCDEC, are no options of asncheck), the encodings.
string(REGEX MATCH "<Asn1Files>.*</Asn1Files>" asn1_part "${text}")
string(REGEX MATCHALL "name=\"[^\"]+\"" asn1_names "${asn1_part}")
set(asn1_files "")
foreach(item ${asn1_names})
  string(REGEX REPLACE "name=\"([^\"]+)\"" "${folder}/\\1" path "${item}")
  list(APPEND asn1_files ${path})
endforeach()
string(REGEX MATCH "<Settings>.*</Settings>" settings_part "${text}")
string(REGEX MATCHALL "name=\"[^\"]+\"" setting_names "${settings_part}")
set(options "")
foreach(item ${setting_names})
  string(REGEX REPLACE "name=\"([^\"]+)\"" "\\1" option "${item}")
  if(option MATCHES "^-")
    list(APPEND options ${option})
  endif()
endforeach()
string(REGEX MATCH "<EncodingFiles>.*</EncodingFiles>" encodings_part "${text}")
string(REGEX MATCHALL "<File name=\"[^\"]+\" rule=\"[^\"]+\" pdu=\"[^\"]+\"" entries "${encodings_part}")
if(NOT asn1_files OR NOT entries)
  message(FATAL_ERROR "${project}: no ASN.1 files or no encodings")
endif()

# The heading under which asncheck --encode shows each rule's encoding.
set(heading_ber "BER encoding, definite lengths")
set(heading_per "PER ALIGNED encoding")
set(heading_uper "PER UNALIGNED encoding")

set(binary_rules "")
foreach(entry ${entries})
  string(REGEX REPLACE "<File name=\"([^\"]+)\" rule=\"([^\"]+)\" pdu=\"([^\"]+)\"" "\\1;\\2;\\3" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 rule)
  list(GET fields 2 pdu)
  get_filename_component(stem ${name} NAME_WE)
  if(NOT rule STREQUAL "txt")
    set(rule_of_${stem} ${rule})
    set(pdu_of_${stem} ${pdu})
    execute_process(COMMAND ${asncheck} ${options} --rules ${rule} --pdu ${pdu} --check ${folder}/${name} ${asn1_files}
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0 OR NOT output MATCHES "Checked [^\n]* constraints satisfied")
      message(FATAL_ERROR "${name} as ${pdu} under ${rule}: status ${status}\n${output}")
    endif()
    message("${name}: decoded as ${pdu} under ${rule}, constraints satisfied")
  endif()
endforeach()

foreach(entry ${entries})
  string(REGEX REPLACE "<File name=\"([^\"]+)\" rule=\"([^\"]+)\" pdu=\"([^\"]+)\"" "\\1;\\2;\\3" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 rule)
  list(GET fields 2 pdu)
  if(NOT rule STREQUAL "txt")
    continue()
  endif()
  get_filename_component(stem ${name} NAME_WE)
  if(NOT DEFINED rule_of_${stem})
    message(FATAL_ERROR "${name}: no encoded message of the same name in the project")
  endif()
  set(encoded_rule ${rule_of_${stem}})
  if(NOT pdu STREQUAL pdu_of_${stem})
    message(FATAL_ERROR "${name} names ${pdu}, its encoded message ${pdu_of_${stem}}")
  endif()
  # asncheck compares the value it decodes back with the value read; a value whose open types
  # it leaves undecoded compares unequal (status 1), so the status is not looked at: the
  # encoding itself must be there and equal the message.
  execute_process(COMMAND ${asncheck} ${options} --rules ${encoded_rule} --pdu ${pdu} --encode ${folder}/${name}
    ${asn1_files} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # The hexadecimal lines under the rule's heading, up to the first other line.
  string(FIND "${output}" "${heading_${encoded_rule}} (" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name}: no \"${heading_${encoded_rule}}\" in\n${output}")
  endif()
  string(SUBSTRING "${output}" ${at} -1 rest)
  string(REGEX MATCH "\n(  [0-9A-F][0-9A-F][ 0-9A-F]*\n)+" lines "${rest}")
  string(REGEX REPLACE "[ \n]" "" encoded "${lines}")
  file(READ ${folder}/${stem}.${encoded_rule} stored HEX)
  string(TOUPPER "${stored}" stored)
  if(NOT encoded STREQUAL stored)
    message(FATAL_ERROR "${name} encodes under ${encoded_rule} to\n  ${encoded}\nbut ${stem}.${encoded_rule} holds\n  ${stored}")
  endif()
  message("${name}: encodes to the octets of ${stem}.${encoded_rule}")
endforeach()
