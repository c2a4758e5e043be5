cmake_minimum_required(VERSION 3.25)
# cmake -DMSIBUILD=msibuild -DPACKAGE=kestravon.msi -DWORK=folder -P WindowsInstallerTexts.cmake
# Completes a package that wixl built from kestravon.wxs with what wixl cannot write. wixl gives the
# database no code page and drops every text outside ASCII (a Cyrillic description came out empty), so
# the database gets code page 1251 first and the Russian texts after it; and wixl knows no Environment
# table, so the PATH entry of the PathEntry component is added here with the two actions that write and
# remove it. "=-*PATH" with "[~];[INSTALLDIR]": PATH of the system, the folder added at its end when the
# feature is installed and taken out again when it is removed.
function(run_msibuild option value)
  execute_process(COMMAND ${MSIBUILD} ${PACKAGE} ${option} "${value}" RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "msibuild ${option} \"${value}\" failed on ${PACKAGE}: ${errors}")
  endif()
endfunction()

file(WRITE ${WORK}/_ForceCodepage.idt "\r\n\r\n1251\t_ForceCodepage\r\n")
run_msibuild(-i ${WORK}/_ForceCodepage.idt)
file(REMOVE ${WORK}/_ForceCodepage.idt)

set(description "Шифрование начала файла базы данных Access по ключу")
set(newer_installed "Уже установлена более новая версия Kestravon. A newer version of Kestravon is installed.")
run_msibuild(-q "INSERT INTO `Property` (`Property`, `Value`) VALUES ('ARPCOMMENTS', '${description}')")
run_msibuild(-q "UPDATE `LaunchCondition` SET `Description` = '${newer_installed}' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'")

run_msibuild(-q "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, \
`Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)")
run_msibuild(-q "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) \
VALUES ('PathEntry', '=-*PATH', '[~];[INSTALLDIR]', 'PathEntry')")
run_msibuild(-q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)")
run_msibuild(-q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)")
